// The token stream interface.
#include <vantor/fulltext/TokenStream.hpp>

TokenStream::~TokenStream() = default;
