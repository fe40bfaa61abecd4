// The candidates of apply-templates per mode and selection, and their analyses, shared while a module is typed.
#include <vantor/ast/TemplateTypingCache.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/context/TemplateMode.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <vector>

namespace {

// Answers which templates an apply-templates may reach, and keeps each answer under a string key
// built from the kind of question, the selected node kinds and the mode. Both candidates() and
// modeTemplates() go through entry(), whose made flag tells them whether the Reach is new and must
// be filled. The entries belong to one collection of templates at a time, and asking with another
// collection empties the cache.
void appendText(std::u16string& key, const XMLCh* text) {
  if (text != nullptr) key += text;
  // The terminator keeps URI and name apart: "ab" with "c" and "a" with "bc" would otherwise give
  // the same key. A null text counts as an empty one.
  key += u'\0';
}

}  // namespace

TemplateTypingCache::Reach::Reach(XPath2MemoryManager* mm)
  : candidates(VantorAllocator<XQUserFunction*>(mm)), analysis(mm) {}

TemplateTypingCache::TemplateTypingCache(XPath2MemoryManager* mm) : mm_(mm) {}

TemplateTypingCache::~TemplateTypingCache() {
  for (auto& entry : entries_) entry.second->analysis.release();
}

void TemplateTypingCache::clear() {
  for (auto& entry : entries_) entry.second->analysis.release();
  entries_.clear();
}

TemplateTypingCache::Reach& TemplateTypingCache::entry(const UserFunctions& templates, const TemplateMode* mode,
                                                       bool wholeMode, unsigned int selectedKinds, bool& made) {
  // Collections are told apart by address alone, so a change inside the same collection leaves the
  // entries already made as they were.
  if (templates_ != &templates) {
    clear();
    templates_ = &templates;
  }
  std::u16string key(1, wholeMode ? u'W' : u'C');
  if (!wholeMode) {
    // The mask goes in as two 16-bit units, high half first: 0x00010002 adds the units 1 and 2.
    key += static_cast<char16_t>(selectedKinds >> 16);
    key += static_cast<char16_t>(selectedKinds & 0xffff);
  }
  if (mode == nullptr) {
    key += u'-';
  } else {
    key += static_cast<char16_t>(u'0' + mode->getState());
    appendText(key, mode->getURI());
    appendText(key, mode->getName());
  }
  std::unique_ptr<Reach>& found = entries_[key];
  // A key seen for the first time gets a null pointer from the map, which marks the Reach as still
  // to be made.
  made = found == nullptr;
  if (made) found.reset(new Reach(mm_));
  return *found;
}

const TemplateTypingCache::Reach& TemplateTypingCache::candidates(const UserFunctions& templates,
                                                                  const TemplateMode* mode,
                                                                  unsigned int selectedKinds) {
  bool made = false;
  Reach& reach = entry(templates, mode, /*wholeMode=*/false, selectedKinds, made);
  if (!made) return reach;
  reach.candidates.assign(templates.begin(), templates.end());
  for (XQUserFunction*& tp : reach.candidates) {
    if (tp->getPattern() == nullptr || !tp->acceptsMode(mode)) {
      // A rejected template becomes null instead of being erased, so candidates[i] still stands
      // for the i-th template. The range given to unionOfTemplates() therefore holds nulls.
      tp = nullptr;
      continue;
    }
    // Patterns match nodes, so only the node kinds decide an overlap.
    bool overlaps = false;
    for (const ASTNode* pattern : *tp->getPattern())
      overlaps = overlaps || pattern->getStaticAnalysis().getStaticType().containsType(
                                 static_cast<StaticType::StaticTypeFlags>(selectedKinds));
    if (!overlaps) tp = nullptr;
  }
  XQTemplateArgument::unionOfTemplates(reach.analysis, reach.candidates.data(),
                                       reach.candidates.data() + reach.candidates.size());
  return reach;
}

const TemplateTypingCache::Reach& TemplateTypingCache::modeTemplates(const UserFunctions& templates,
                                                                     const TemplateMode* mode) {
  bool made = false;
  // Only the analysis is filled for a whole mode; the candidates of this Reach stay empty. The 0
  // for the kinds does not enter the key.
  Reach& reach = entry(templates, mode, /*wholeMode=*/true, 0, made);
  if (!made) return reach;
  std::vector<const XQUserFunction*> reached;
  for (const XQUserFunction* tp : templates) {
    if (tp->getPattern() != nullptr && tp->acceptsMode(mode)) reached.push_back(tp);
  }
  XQTemplateArgument::unionOfTemplates(reach.analysis, reached.data(), reached.data() + reached.size());
  return reach;
}
