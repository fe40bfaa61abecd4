// The tree check after each pass: every node reached once.
#include "TreeCheck.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_set>

namespace {

// Detects nodes that sit in two places of a tree and raises an internal error naming the pass that
// left them. checkTreeAfterPass walks the tree with a fresh SharingCheck, whose set of seen
// addresses decides whether a node is new; a repeat is remembered in shared_, which is read after
// the walk.
class SharingCheck : public ASTVisitor {
public:
  ASTNode* optimizeNode(ASTNode* node) override {
    if (node == nullptr) return node;
    if (!seen_.insert(node).second) {
      // A repeat is not descended into again, so even a cycle ends the walk. With several repeats,
      // the last one found is reported.
      shared_ = node;
      return node;
    }
    return ASTVisitor::optimizeNode(node);
  }
  ASTNode* optimizeUnknown(ASTNode* node) override { return node; }

  const ASTNode* shared() const { return shared_; }

private:
  std::unordered_set<const ASTNode*> seen_;
  const ASTNode* shared_ = nullptr;
};

std::string className(const Optimizer* pass) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*pass).name(), nullptr, nullptr, &status),
                                             std::free);
  return status == 0 && name ? name.get() : typeid(*pass).name();
}

}  // namespace

void checkTreeAfterPass(ASTNode* tree, const Optimizer* pass) {
  if (tree == nullptr) return;
  SharingCheck check;
  check.optimize(tree);
  if (check.shared() == nullptr) return;
  const std::string text = "The pass " + className(pass) + " left node kind " +
                           ASTVisitor::kindName(check.shared()->getType()) + " in two places of the tree";
  // Widens char by char, which is right for ASCII text only.
  vantorRaiseInternal(std::u16string(text.begin(), text.end()).c_str(), __FILE__, __LINE__);
}
