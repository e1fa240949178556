// Tests of the report windows.
