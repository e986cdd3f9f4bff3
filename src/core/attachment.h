#pragma once
// The files embedded in a document.
namespace corvane {

class TPdfDocument;

class TPdfAttachmentList {
 public:
  explicit TPdfAttachmentList(TPdfDocument& ADocument);

 private:
  TPdfDocument* FDocument;
};

}  // namespace corvane
