-- The lists and selectors of warehouses, settlement accounts, expense and
-- income items, brands and other in/out business types: their statements (the
-- list's condition goes in place of "%s"), their grid columns and the fields
-- of their advanced query. The key column of each statement is the table's
-- key, which the record editors write by; a statement an editor opens also
-- yields the names the editor shows (the keeper's, the category's). The
-- warehouse statements alias their table "a", as the warehouse lookup's
-- condition names it. The columns operators see (CClientName, ClientWidth,
-- ClientVisibleFlag) start as the defaults.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLStore', '仓库资料', '基本资料', 'SELECT a.StoreNo, a.StoreCode, a.StoreName, a.Place, a.LAndHeight, a.EmployeeNo, b.EmployeeName, a.Memo, a.StopFlag, a.PriceLevel, a.MrpFlag, a.DownLogNo FROM JBStore a LEFT JOIN JBEmployee b ON a.EmployeeNo = b.EmployeeNo WHERE %s ORDER BY a.StoreCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 1, 'StoreCode', '仓库编号', 90, 1, 1, 0, 0, '仓库编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 2, 'StoreName', '仓库名称', 160, 1, 1, 0, 0, '仓库名称', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 3, 'Place', '位置', 160, 1, 1, 0, 0, '位置', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 4, 'LAndHeight', '面积', 80, 1, 1, 0, 0, '面积', 80, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 5, 'EmployeeName', '仓管员', 90, 1, 1, 0, 0, '仓管员', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 6, 'PriceLevel', '售价级别', 80, 1, 0, 0, 0, '售价级别', 80, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 7, 'Memo', '备注', 200, 1, 1, 0, 0, '备注', 200, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 8, 'StopFlag', '停用', 50, 1, 1, 0, 0, '停用', 50, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLStore', 9, 'StoreNo', '编号', 90, 1, 0, 0, 1, '编号', 90, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSelectStore', '选择仓库', '资料选择', 'SELECT a.StoreNo, a.StoreCode, a.StoreName, a.Place, a.LAndHeight, a.EmployeeNo, b.EmployeeName, a.Memo, a.StopFlag, a.PriceLevel, a.MrpFlag, a.DownLogNo FROM JBStore a LEFT JOIN JBEmployee b ON a.EmployeeNo = b.EmployeeNo WHERE %s ORDER BY a.StoreCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectStore', 1, 'StoreCode', '仓库编号', 90, 1, 1, 0, 0, '仓库编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectStore', 2, 'StoreName', '仓库名称', 160, 1, 1, 0, 0, '仓库名称', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectStore', 3, 'Place', '位置', 140, 1, 1, 0, 0, '位置', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectStore', 4, 'EmployeeName', '仓管员', 90, 1, 1, 0, 0, '仓管员', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectStore', 5, 'Memo', '备注', 160, 1, 1, 0, 0, '备注', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectStore', 6, 'StoreNo', '编号', 90, 1, 0, 0, 1, '编号', 90, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLRePayTypeInfo', '结算账户', '基本资料', 'SELECT a.AccSubjectNo, a.AccSubjectCode, a.AccSubjectName, a.BankNo, a.TypeNo, b.TypeName, a.BeginAmount, a.Amount, a.SysFlag FROM JBAccountDetail a LEFT JOIN JBAccountObj b ON a.TypeNo = b.TypeNo WHERE %s ORDER BY a.AccSubjectCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLRePayTypeInfo', 1, 'AccSubjectCode', '账户编号', 90, 1, 1, 0, 0, '账户编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLRePayTypeInfo', 2, 'AccSubjectName', '账户名称', 140, 1, 1, 0, 0, '账户名称', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLRePayTypeInfo', 3, 'BankNo', '银行账号', 160, 1, 1, 0, 0, '银行账号', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLRePayTypeInfo', 4, 'TypeName', '会计科目', 140, 1, 1, 0, 0, '会计科目', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLRePayTypeInfo', 5, 'BeginAmount', '期初金额', 120, 1, 1, 0, 0, '期初金额', 120, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLRePayTypeInfo', 6, 'Amount', '余额', 110, 1, 1, 0, 0, '余额', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLRePayTypeInfo', 7, 'AccSubjectNo', '编号', 90, 1, 0, 0, 1, '编号', 90, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLRePayTypeInfo', 8, 'SysFlag', '系统数据', 60, 1, 0, 0, 0, '系统数据', 60, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSelectRePay', '选择结算账户', '资料选择', 'SELECT AccSubjectNo, AccSubjectCode, AccSubjectName, BankNo, TypeNo, BeginAmount, Amount FROM JBAccountDetail WHERE %s ORDER BY AccSubjectCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectRePay', 1, 'AccSubjectCode', '账户编号', 90, 1, 1, 0, 0, '账户编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectRePay', 2, 'AccSubjectName', '账户名称', 140, 1, 1, 0, 0, '账户名称', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectRePay', 3, 'BankNo', '银行账号', 160, 1, 1, 0, 0, '银行账号', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectRePay', 4, 'Amount', '余额', 100, 1, 1, 0, 0, '余额', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectRePay', 5, 'AccSubjectNo', '编号', 90, 1, 0, 0, 1, '编号', 90, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLExpense', '费用/收入项目资料', '基本资料', 'SELECT a.ExpenseNo, a.ExpenseCode, a.ExpenseName, a.TypeNo, b.TypeName, b.AutoCode, a.Memo FROM JBExpense a LEFT JOIN JBExpenseType b ON a.TypeNo = b.TypeNo WHERE %s ORDER BY a.ExpenseCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLExpense', 1, 'ExpenseCode', '项目编号', 90, 1, 1, 0, 0, '项目编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLExpense', 2, 'ExpenseName', '项目名称', 160, 1, 1, 0, 0, '项目名称', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLExpense', 3, 'TypeName', '项目类别', 120, 1, 1, 0, 0, '项目类别', 120, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLExpense', 4, 'Memo', '备注', 220, 1, 1, 0, 0, '备注', 220, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLExpense', 5, 'ExpenseNo', '编号', 90, 1, 0, 0, 1, '编号', 90, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSelectExpense', '选择费用/收入项目', '资料选择', 'SELECT a.ExpenseNo, a.ExpenseCode, a.ExpenseName, a.TypeNo, b.TypeName, b.AutoCode, a.Memo FROM JBExpense a LEFT JOIN JBExpenseType b ON a.TypeNo = b.TypeNo WHERE %s ORDER BY a.ExpenseCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectExpense', 1, 'ExpenseCode', '项目编号', 90, 1, 1, 0, 0, '项目编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectExpense', 2, 'ExpenseName', '项目名称', 160, 1, 1, 0, 0, '项目名称', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectExpense', 3, 'TypeName', '项目类别', 120, 1, 1, 0, 0, '项目类别', 120, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectExpense', 4, 'Memo', '备注', 160, 1, 1, 0, 0, '备注', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectExpense', 5, 'ExpenseNo', '编号', 90, 1, 0, 0, 1, '编号', 90, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLBrand', '品牌资料', '基本资料', 'SELECT BrandNo, BrandCode, BrandName, ProduceArea, ProducerName, Telephone, Fax, LegName, Email, Url, Memo, StopFlag FROM JBBrand WHERE %s ORDER BY BrandCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 1, 'BrandCode', '品牌编号', 90, 1, 1, 0, 0, '品牌编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 2, 'BrandName', '品牌名称', 140, 1, 1, 0, 0, '品牌名称', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 3, 'ProduceArea', '产地', 100, 1, 1, 0, 0, '产地', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 4, 'ProducerName', '厂家', 140, 1, 1, 0, 0, '厂家', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 5, 'Telephone', '电话', 100, 1, 1, 0, 0, '电话', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 6, 'Fax', '传真', 100, 1, 1, 0, 0, '传真', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 7, 'LegName', '法人', 80, 1, 1, 0, 0, '法人', 80, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 8, 'Email', 'Email', 140, 1, 1, 0, 0, 'Email', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 9, 'Url', '网址', 140, 1, 1, 0, 0, '网址', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 10, 'Memo', '备注', 160, 1, 1, 0, 0, '备注', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 11, 'StopFlag', '停用', 50, 1, 1, 0, 0, '停用', 50, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLBrand', 12, 'BrandNo', '编号', 90, 1, 0, 0, 1, '编号', 90, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSTInOutType', '其他出入库业务类型', '基本资料', 'SELECT STInOutTypeNo, Name, InOutFlag, SysFlag, CASE WHEN InOutFlag = 1 THEN ''出库类'' WHEN InOutFlag = 0 THEN ''入库类'' END AS InOutTypeName, CASE WHEN SysFlag = 1 THEN ''是'' ELSE ''否'' END AS YesNoName FROM JBSTInOutType WHERE %s ORDER BY LENGTH(STInOutTypeNo), STInOutTypeNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSTInOutType', 1, 'STInOutTypeNo', '编号', 60, 1, 1, 0, 1, '编号', 60, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSTInOutType', 2, 'Name', '出入库业务类型名称', 180, 1, 1, 0, 0, '出入库业务类型名称', 180, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSTInOutType', 3, 'InOutTypeName', '出入库类型', 100, 1, 1, 0, 0, '出入库类型', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSTInOutType', 4, 'YesNoName', '系统数据', 100, 1, 1, 0, 0, '系统数据', 100, 1);

-- The advanced query of the five lists (the module is the list's form name).
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmStoreInfo', 1, 'a.StoreCode', '仓库编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmStoreInfo', 2, 'a.StoreName', '仓库名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmStoreInfo', 3, 'a.Place', '位置', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmStoreInfo', 4, 'a.EmployeeNo', '仓管员', 5, 15, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmStoreInfo', 5, 'a.Memo', '备注', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmRePayTypeInfo', 1, 'a.AccSubjectCode', '账户编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmRePayTypeInfo', 2, 'a.AccSubjectName', '账户名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmRePayTypeInfo', 3, 'a.BankNo', '银行账号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmRePayTypeInfo', 4, 'a.BeginAmount', '期初金额', 2, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmRePayTypeInfo', 5, 'a.Amount', '余额', 2, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmExpenseInfo', 1, 'a.ExpenseCode', '项目编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmExpenseInfo', 2, 'a.ExpenseName', '项目名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmExpenseInfo', 3, 'b.AutoCode', '项目类别', 4, 25, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmExpenseInfo', 4, 'a.Memo', '备注', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmBrandInfo', 1, 'BrandCode', '品牌编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmBrandInfo', 2, 'BrandName', '品牌名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmBrandInfo', 3, 'ProduceArea', '产地', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmBrandInfo', 4, 'ProducerName', '厂家', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmBrandInfo', 5, 'Memo', '备注', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmInOutTypeInFo', 1, 'Name', '出入库业务类型名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmInOutTypeInFo', 2, 'InOutFlag', '出入库类型', 6, 1, 0);
