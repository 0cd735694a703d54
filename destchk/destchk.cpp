// destchk: exit code 0 when DESTPATH ends with a backslash, 1 otherwise
// (also when it is unset or empty). Reads nothing else, prints nothing.
#include <cstdlib>
#include <cstring>

int main() {
  const char *dest = std::getenv("DESTPATH");
  if (dest == nullptr || *dest == '\0') return 1;
  return dest[std::strlen(dest) - 1] == '\\' ? 0 : 1;
}
