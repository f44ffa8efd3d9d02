#include <cstdio>
// entry point
int main() {
    return printf("hi %d", 42);
}
