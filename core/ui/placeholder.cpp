// Widgets of the core.
