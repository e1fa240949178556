// Tests of the base-data windows.
