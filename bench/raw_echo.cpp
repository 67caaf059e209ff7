// The floor for the key round-trip benchmark: a raw-mode terminal program that writes back
// every byte it reads, with nothing in between.
#include <termios.h>
#include <unistd.h>

int main() {
  termios saved{};
  const bool tty = tcgetattr(0, &saved) == 0;
  if (tty) {
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
  }
  char buffer[256];
  for (;;) {
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n <= 0 || buffer[0] == 3) break;  // end of input or Ctrl+C
    if (write(1, buffer, static_cast<size_t>(n)) != n) break;
  }
  if (tty) tcsetattr(0, TCSANOW, &saved);
  return 0;
}
