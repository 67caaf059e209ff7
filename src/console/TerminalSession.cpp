// STUB: being written.
#include "console/TerminalSession.h"
#include <unistd.h>
namespace console {
namespace { class StdinKeys : public KeyInput { public: int nextCode() override { unsigned char c; return ::read(0, &c, 1) == 1 ? c : kInputClosed; } }; }
// console is built from model and keys, so both must stay declared above it: members are
// constructed in declaration order and destroyed in reverse, so console goes first.
struct TerminalSession::Impl { ScreenModel model; StdinKeys keys; Console console{model, keys}; };
TerminalSession::TerminalSession(int, int) : impl_(std::make_unique<Impl>()) {}
TerminalSession::~TerminalSession() = default;
std::string TerminalSession::problem() const { return {}; }
Console& TerminalSession::console() { return impl_->console; }
int TerminalSession::finish(int status) { return status; }
}  // namespace console
