// Linked with every object of one library and only the libraries that library declares: if the library calls
// up into a library it may not use, this program does not link.
int main() {
    return 0;
}
