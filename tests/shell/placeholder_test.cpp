// shell tests
