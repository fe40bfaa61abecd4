// Scope guard over the current template mode of a dynamic context.
#pragma once

class DynamicContext;
class TemplateMode;

/// Saves the current mode, installs `mode` (null for the default mode) and
/// puts the saved one back at destruction, also when an exception passes.
class AutoCurrentModeReset {
public:
  AutoCurrentModeReset(DynamicContext* context, const TemplateMode* mode);
  ~AutoCurrentModeReset();
  AutoCurrentModeReset(const AutoCurrentModeReset&) = delete;
  AutoCurrentModeReset& operator=(const AutoCurrentModeReset&) = delete;

private:
  DynamicContext* context_;
  const TemplateMode* saved_;
};
