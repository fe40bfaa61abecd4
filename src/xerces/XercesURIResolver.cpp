// fn:doc and fn:collection in the DOM store: resolved-URI keys naming
// document holders, which the table does not keep alive; and the writing of
// documents to file: URIs.
#include <vantor/xerces/XercesURIResolver.hpp>

#include "DocumentFile.hpp"
#include "fastxdm/StoreSupport.hpp"

#include <vantor/runtime/Sequence.hpp>
#include <vantor/xerces/XercesDocumentHolder.hpp>
#include <vantor/xerces/XercesNodeImpl.hpp>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/util/XMLString.hpp>

// Gives repeated requests for one URI the same document while it is listed, and writes documents
// to files. uriToDocument_ and documentToUri_ mirror each other with raw holder pointers, and a
// listed holder points back through namedBy_, so the three must change together. Writing goes
// through a temporary file: while a StagedWrites is registered in staging_, replacing the target
// waits for its commit, otherwise it follows at once.
XERCES_CPP_NAMESPACE_USE

XercesURIResolver::XercesURIResolver() = default;

// Documents still held outlive the table; their holders must not call back.
XercesURIResolver::~XercesURIResolver() {
  for (const auto& named : documentToUri_) named.first->namedBy_ = nullptr;
}

bool XercesURIResolver::resolveDocument(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                        const QueryPathNode* projection) {
  return resolve(result, uri, context, projection, u"XercesContextImpl::resolveDocument", u" [err:FODC0002]");
}

bool XercesURIResolver::resolveCollection(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                          const QueryPathNode* projection) {
  // Shares the table with resolveDocument, so a URI asked for both ways can give the same
  // document; only the error details differ.
  return resolve(result, uri, context, projection, u"XercesURIResolver::resolveCollection", u" [err:FODC0004]");
}

bool XercesURIResolver::resolveDefaultCollection(Sequence&, DynamicContext*, const QueryPathNode*) {
  return false;
}

bool XercesURIResolver::putDocument(const RefCountPointer<const Node>& document, const XMLCh* uri, DynamicContext*) {
  // Nothing to write counts as done: an updated tree without a document URI is no error.
  if (uri == nullptr || *uri == 0) return true;
  std::string path;
  std::u16string text;
  if (!DocumentFile::resolve(uri, path, text)) return false;
  const auto* node = dynamic_cast<const XercesNodeImpl*>(document.get());
  if (node == nullptr) return false;
  // The whole document is written beside the target first, so a failure while writing leaves the
  // old file as it was.
  std::string temporary = DocumentFile::writeTemporary(node->getDOMNode(), path, text);
  if (staging_ != nullptr) {
    staging_->files_.push_back(StagedWrites::File{uri, std::move(temporary), std::move(path), false});
    return true;
  }
  const std::u16string cause = DocumentFile::replace(temporary, path);
  if (!cause.empty()) DocumentFile::raiseWriteFailure(text, cause);
  return true;
}

bool XercesURIResolver::isFileURI(const XMLCh* uri) {
  if (uri == nullptr || *uri == 0) return false;
  const int colon = XMLString::indexOf(uri, u':');
  // The scheme is compared without regard to case and must end at index 4: FILE:/a passes,
  // files:/a has its colon at 5 and fails.
  return colon == 4 && XMLString::compareNIString(uri, u"file", 4) == 0;
}

void XercesURIResolver::checkTarget(const XMLCh* uri) {
  std::string path;
  std::u16string text;
  if (DocumentFile::resolve(uri, path, text)) DocumentFile::checkDirectory(path, text);
}

// A null resolver is allowed and makes the object inert. staging_ is a single pointer, so two of
// these must not overlap on one resolver.
XercesURIResolver::StagedWrites::StagedWrites(XercesURIResolver* resolver) : resolver_(resolver) {
  if (resolver_ != nullptr) resolver_->staging_ = this;
}

XercesURIResolver::StagedWrites::~StagedWrites() {
  if (resolver_ != nullptr) resolver_->staging_ = nullptr;
  // Runs on exceptions too, so temporaries not yet moved into place do not stay behind.
  for (const File& file : files_)
    if (!file.committed) DocumentFile::discard(file.temporary);
}

bool XercesURIResolver::StagedWrites::holds(const XMLCh* uri) const {
  for (const File& file : files_)
    if (file.uri == uri) return true;
  return false;
}

bool XercesURIResolver::StagedWrites::isCommitted(const XMLCh* uri) const {
  for (const File& file : files_)
    if (file.uri == uri) return file.committed;
  return false;
}

// Replaces targets in order and stops at the first failure; those before it stay replaced.
// `failed` points into files_ and is valid only while this object lives.
bool XercesURIResolver::StagedWrites::commit(const XMLCh*& failed, std::u16string& cause) {
  for (File& file : files_) {
    cause = DocumentFile::replace(file.temporary, file.target);
    if (!cause.empty()) {
      failed = file.uri.c_str();
      return false;
    }
    file.committed = true;
  }
  return true;
}

bool XercesURIResolver::resolve(Sequence& result, const XMLCh* uri, DynamicContext* context,
                                const QueryPathNode* projection, const XMLCh* operation, const XMLCh* code) {
  const std::u16string key = storesupport::documentKey(uri, context);
  const auto found = uriToDocument_.find(key);
  // An entry serves if the document was loaded whole or under this very projection object;
  // projections are compared by address, not by content.
  if (found != uriToDocument_.end() &&
      (found->second.projection == nullptr || found->second.projection == projection)) {
    // Takes a counted reference, as the table holds none; the node returned then keeps the
    // document alive.
    const XercesDocumentHolder::Ptr holder(found->second.holder);
    result.addItem(Item::Ptr(new XercesNodeImpl(holder->getDocument(), holder)));
    return true;
  }
  // A document named under another projection may lack what this request
  // needs: load it whole, which serves every later request.
  const QueryPathNode* loadWith = found == uriToDocument_.end() ? projection : nullptr;
  const Node::Ptr node = storesupport::load(uri, context, loadWith, operation, code);
  // A document of another store (a configuration that builds elsewhere) is
  // returned but not named.
  const auto* dom = dynamic_cast<const XercesNodeImpl*>(node.get());
  // A holder that already has a name keeps it and is not listed a second time.
  if (dom != nullptr && dom->getDocumentHolder().notNull() && dom->getDocumentHolder()->namedBy_ == nullptr) {
    const XercesDocumentHolder* holder = dom->getDocumentHolder().get();
    if (found != uriToDocument_.end()) {
      // Erasing from uriToDocument_ comes last, because the two lines before it still read the
      // holder through `found`.
      found->second.holder->namedBy_ = nullptr;
      documentToUri_.erase(found->second.holder);
      uriToDocument_.erase(found);
    }
    uriToDocument_[key] = Entry{holder, loadWith};
    documentToUri_[holder] = key;
    holder->namedBy_ = this;
  }
  result.addItem(Item::Ptr(node));
  return true;
}

void XercesURIResolver::forget(const XercesDocumentHolder* holder) {
  const auto named = documentToUri_.find(holder);
  if (named == documentToUri_.end()) return;
  // The key is read from the other map's entry, so that entry has to go second.
  uriToDocument_.erase(named->second);
  documentToUri_.erase(named);
}
