-- The category trees' statements and columns: what a tree's export writes,
-- with the captions of its columns. The key is the tree's form name.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('frmSupplierType', '供应商类别', '基本资料', 'SELECT SupplierTypeNo, SupplierTypeCode, SupplierTypeName, ParentNo, AutoCode FROM JBSupplierType WHERE %s ORDER BY AutoCode', 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmSupplierType', 1, 'SupplierTypeNo', '编号', 90, 1, 0, 0, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmSupplierType', 2, 'SupplierTypeCode', '类别编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmSupplierType', 3, 'SupplierTypeName', '类别名称', 160, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmSupplierType', 4, 'ParentNo', '上级编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmSupplierType', 5, 'AutoCode', '树编码', 160, 1, 1, 0, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('frmClientTpye', '客户类别', '基本资料', 'SELECT TypeNo, TypeCode, TypeName, ParentNo, AutoCode FROM JBClientType WHERE %s ORDER BY AutoCode', 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmClientTpye', 1, 'TypeNo', '编号', 90, 1, 0, 0, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmClientTpye', 2, 'TypeCode', '类别编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmClientTpye', 3, 'TypeName', '类别名称', 160, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmClientTpye', 4, 'ParentNo', '上级编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmClientTpye', 5, 'AutoCode', '树编码', 160, 1, 1, 0, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('frmGoodsType', '商品类别', '基本资料', 'SELECT GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode FROM JBGoodsType WHERE %s ORDER BY AutoCode', 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmGoodsType', 1, 'GoodsTypeNo', '编号', 90, 1, 0, 0, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmGoodsType', 2, 'GoodsTypeCode', '类别编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmGoodsType', 3, 'GoodsTypeName', '类别名称', 160, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmGoodsType', 4, 'ParentNo', '上级编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmGoodsType', 5, 'AutoCode', '树编码', 160, 1, 1, 0, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('frmDepartMent', '部门资料', '基本资料', 'SELECT DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode FROM JBDepartMent WHERE %s ORDER BY AutoCode', 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmDepartMent', 1, 'DepartmentNo', '编号', 90, 1, 0, 0, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmDepartMent', 2, 'DepartmentCode', '类别编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmDepartMent', 3, 'DepartmentName', '类别名称', 160, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmDepartMent', 4, 'ParentNo', '上级编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmDepartMent', 5, 'AutoCode', '树编码', 160, 1, 1, 0, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('frmExpenseType', '费用/收入类别', '基本资料', 'SELECT TypeNo, TypeCode, TypeName, ParentNo, AutoCode FROM JBExpenseType WHERE %s ORDER BY AutoCode', 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmExpenseType', 1, 'TypeNo', '编号', 90, 1, 0, 0, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmExpenseType', 2, 'TypeCode', '类别编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmExpenseType', 3, 'TypeName', '类别名称', 160, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmExpenseType', 4, 'ParentNo', '上级编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmExpenseType', 5, 'AutoCode', '树编码', 160, 1, 1, 0, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('frmAccountObj', '会计科目', '基本资料', 'SELECT TypeNo, TypeCode, TypeName, ParentNo, AutoCode, Memo FROM JBAccountObj WHERE %s ORDER BY AutoCode', 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmAccountObj', 1, 'TypeNo', '编号', 90, 1, 0, 0, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmAccountObj', 2, 'TypeCode', '科目编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmAccountObj', 3, 'TypeName', '科目名称', 160, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmAccountObj', 4, 'ParentNo', '上级编号', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmAccountObj', 5, 'AutoCode', '树编码', 160, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('frmAccountObj', 6, 'Memo', '科目注释', 200, 1, 1, 0, 0);
