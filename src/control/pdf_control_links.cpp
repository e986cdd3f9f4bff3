// Links in TPdfControl: queries, clicks, destinations and the shell opener.
// Placeholder bodies so the view links; the links work replaces them.
#include "control/pdf_control.h"
#include "core/link.h"

namespace corvane {

void TPdfControl::UpdateWebLinkInfo() {
  FWebLinkInfo.reset();
}
bool TPdfControl::HasLinkHandling() const {
  return false;
}
bool TPdfControl::IsClickableLinkAt(int, int) {
  return false;
}
void TPdfControl::LinkClick(int, int) {}
bool TPdfControl::OpenWithShell(const QString&, bool) {
  return false;
}
void TPdfControl::SetShellOpener(TShellOpenFunc) {}

bool TPdfControl::IsWebLinkAt(int, int) {
  return false;
}
bool TPdfControl::IsWebLinkAt(int, int, QString& Url) {
  Url.clear();
  return false;
}
bool TPdfControl::IsUriAnnotationLinkAt(int, int) {
  return false;
}
bool TPdfControl::IsAnnotationLinkAt(int, int) {
  return false;
}
TPdfAnnotation* TPdfControl::GetAnnotationLinkAt(int, int) {
  return nullptr;
}
bool TPdfControl::GotoDestination(const TPdfLinkGotoDestination&) {
  return false;
}

void TPdfControl::DoWebLinkClick(const QString& Url) {
  if (OnWebLinkClick) OnWebLinkClick(*this, Url);
}
void TPdfControl::DoAnnotationLinkClick(TPdfLinkInfo&) {}

}  // namespace corvane
