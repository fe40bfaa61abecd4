// The vantor program's query thread: deep recursion in a query needs far more
// stack than a process's main thread is given.
#pragma once

#include <cstddef>
#include <functional>

/// Address space reserved for the query thread's stack; pages are used only
/// as deep evaluation reaches them.
constexpr std::size_t largeStackSize = std::size_t(1) << 30;

/// Runs `work` on a thread whose stack reserves `largeStackSize` bytes and
/// returns its value; runs it on the calling thread instead when no such
/// stack can be had. `work` must let no exception escape.
int runOnLargeStack(const std::function<int()>& work);
