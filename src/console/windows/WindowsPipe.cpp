// The pipe mode on Windows. The text's line ends are LF, as on POSIX: to a file or a pipe it
// goes as its UTF-8 bytes, to a console as its characters (see win32::writeText), so that
// the console shows it as a terminal does whatever its code page.
#include "console/windows/WindowsPipe.h"

#include <windows.h>

#include <memory>
#include <string_view>

#include "console/windows/ControlEvents.h"
#include "console/windows/PipeSource.h"
#include "console/windows/Win32Console.h"

namespace zorbix::console {

WindowsPipe::WindowsPipe()
    : PipeSession(std::make_unique<PipeSource>(::GetStdHandle(STD_INPUT_HANDLE)),
                  Output{[](std::string_view text) { return win32::writeText(::GetStdHandle(STD_OUTPUT_HANDLE), text); },
                         win32::writeError}) {
  control::install();
}

WindowsPipe::~WindowsPipe() { control::finished(0); }

int WindowsPipe::finish(int status) {
  status = PipeSession::finish(status);
  control::finished(status);
  return status;
}

}  // namespace zorbix::console
