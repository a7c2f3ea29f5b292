#include <cstdio>

int main() {
    std::fputs("hdl_dump stand-in: not built yet\r\n", stdout);
    return 100;
}
