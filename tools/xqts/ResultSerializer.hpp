// The text of a query result as the suite's expected files hold it: UTF-8 XML without a declaration.
#pragma once

#include <string>

class DynamicContext;
class Result;

/// Pulls every item of `result` and serialises it: nodes as XML (a document
/// as its content), atomic values as escaped text, with one space between
/// two adjacent atomic values and none next to a node. An attribute or
/// namespace node on its own raises SENR0001, as serialisation does; errors
/// of the result pass through.
std::string serializeResult(const Result& result, DynamicContext* context);
