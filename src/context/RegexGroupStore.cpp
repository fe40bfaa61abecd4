// The groups of the regular-expression match that an analyze-string evaluation is visiting.
#include <vantor/context/RegexGroupStore.hpp>

RegexGroupStore::~RegexGroupStore() = default;
