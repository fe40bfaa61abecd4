// Scope guard over the current template mode of a dynamic context.
#include <vantor/context/AutoCurrentModeReset.hpp>

#include <vantor/context/DynamicContext.hpp>

AutoCurrentModeReset::AutoCurrentModeReset(DynamicContext* context, const TemplateMode* mode)
  : context_(context), saved_(context->getCurrentMode()) {
  context_->setCurrentMode(mode);
}

AutoCurrentModeReset::~AutoCurrentModeReset() {
  context_->setCurrentMode(saved_);
}
