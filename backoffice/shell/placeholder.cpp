// Start-up and shell windows.
