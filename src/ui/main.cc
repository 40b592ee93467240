// The orvalion program: the application shell.
int main() { return 0; }
