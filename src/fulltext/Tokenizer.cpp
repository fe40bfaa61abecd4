// The tokenizer interface.
#include <vantor/fulltext/Tokenizer.hpp>

Tokenizer::~Tokenizer() = default;
