// Links one game layer with only the layers below it (see CMakeLists.txt): the program does
// nothing, its link proves that the layer needs nothing above it.
int main() {
    return 0;
}
