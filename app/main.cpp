#include <cstdio>
int main() {
  std::puts("stuntcab: not yet built");
  return 2;
}
