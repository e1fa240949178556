// retail tests
