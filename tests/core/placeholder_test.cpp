// tests of the core
