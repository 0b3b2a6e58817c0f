// A program that does nothing: the window tests read the version information it carries.
int main() { return 0; }
