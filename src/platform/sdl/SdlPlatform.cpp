// SDL window adapter (in progress).
