// Retail back office windows.
