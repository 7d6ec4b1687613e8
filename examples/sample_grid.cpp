// Prints the HTML of a small grid filled in code.
#include <iostream>

int main() {
    std::cout << "sample grid: not built yet\n";
    return 0;
}
