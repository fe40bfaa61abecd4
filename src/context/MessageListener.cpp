// The extension point that receives the warnings and trace output of a query.
#include <vantor/context/MessageListener.hpp>

MessageListener::~MessageListener() = default;
