-- The two top-level categories of the expense and income tree that every
-- account starts with, and that the system reset writes again: income ("收入类")
-- and expenditure ("支出类"). The expense selector opens on one of them.
INSERT INTO JBExpenseType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES ('10001', '001', '收入类', '0', '10001');
INSERT INTO JBExpenseType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES ('10002', '002', '支出类', '0', '10002');
