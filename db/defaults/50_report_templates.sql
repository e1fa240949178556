-- The system print templates (IsDefault 1) of the list windows: one per
-- window, so a new account prints out of the box. Operators copy them into
-- templates of their own with the template manager; these are never changed
-- there. The template text goes in as plain text (UTF-8), which both engines
-- store in the binary column as its bytes; it holds no backslash, so the
-- server engine's binary input reads it unchanged. Numbers 1 to 99 are kept
-- for the shipped templates; the manager numbers its own from 100 on.

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmColorInfo', '1', '颜色资料', 'TessalyReport 1
Report Name="颜色资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="颜色资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=40 H=6 Text="颜色编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=40 Y=18 W=70 H=6 Text="颜色名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=110 Y=18 W=80 H=6 Text="备注" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=40 H=6 Text="dtsBaseData.ColorCode" Frame=LTRB WordWrap=1
Field X=40 Y=0 W=70 H=6 Text="dtsBaseData.ColorName" Frame=LTRB WordWrap=1
Field X=110 Y=0 W=80 H=6 Text="dtsBaseData.Memo" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.ColorCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmSizeInfo', '2', '尺码资料', 'TessalyReport 1
Report Name="尺码资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="尺码资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=40 H=6 Text="尺码编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=40 Y=18 W=70 H=6 Text="尺码名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=110 Y=18 W=80 H=6 Text="备注" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=40 H=6 Text="dtsBaseData.SizeCode" Frame=LTRB WordWrap=1
Field X=40 Y=0 W=70 H=6 Text="dtsBaseData.SizeName" Frame=LTRB WordWrap=1
Field X=110 Y=0 W=80 H=6 Text="dtsBaseData.Memo" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.SizeCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmCGroupInfo', '3', '颜色组资料', 'TessalyReport 1
Report Name="颜色组资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="颜色组资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=50 H=6 Text="颜色组编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=50 Y=18 W=110 H=6 Text="颜色组名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=160 Y=18 W=30 H=6 Text="颜色数" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=50 H=6 Text="dtsBaseData.CGroupNo" Frame=LTRB WordWrap=1
Field X=50 Y=0 W=110 H=6 Text="dtsBaseData.CGroupName" Frame=LTRB WordWrap=1
Field X=160 Y=0 W=30 H=6 Text="dtsBaseData.MemberCount" HAlign=Right Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.CGroupNo)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmSGroup', '4', '尺码组资料', 'TessalyReport 1
Report Name="尺码组资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="尺码组资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=50 H=6 Text="尺码组编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=50 Y=18 W=110 H=6 Text="尺码组名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=160 Y=18 W=30 H=6 Text="尺码数" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=50 H=6 Text="dtsBaseData.SGroupNo" Frame=LTRB WordWrap=1
Field X=50 Y=0 W=110 H=6 Text="dtsBaseData.SGroupName" Frame=LTRB WordWrap=1
Field X=160 Y=0 W=30 H=6 Text="dtsBaseData.MemberCount" HAlign=Right Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.SGroupNo)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmUserInfo', '5', '操作员及权限', 'TessalyReport 1
Report Name="操作员及权限" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="操作员及权限" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=40 H=6 Text="操作员编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=40 Y=18 W=70 H=6 Text="操作员名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=110 Y=18 W=40 H=6 Text="是否系统管理员" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=150 Y=18 W=40 H=6 Text="是否已停止" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=40 H=6 Text="dtsBaseData.UserCode" Frame=LTRB WordWrap=1
Field X=40 Y=0 W=70 H=6 Text="dtsBaseData.UserName" Frame=LTRB WordWrap=1
Field X=110 Y=0 W=40 H=6 Text="dtsBaseData.IsSystemDefault" HAlign=Center Frame=LTRB WordWrap=1
Field X=150 Y=0 W=40 H=6 Text="dtsBaseData.IsStopped" HAlign=Center Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.UserCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmStoreInfo', '6', '仓库资料', 'TessalyReport 1
Report Name="仓库资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="仓库资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=22 H=6 Text="仓库编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=22 Y=18 W=39 H=6 Text="仓库名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=61 Y=18 W=39 H=6 Text="位置" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=100 Y=18 W=19 H=6 Text="面积" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=119 Y=18 W=22 H=6 Text="仓管员" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=141 Y=18 W=49 H=6 Text="备注" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=22 H=6 Text="dtsBaseData.StoreCode" Frame=LTRB WordWrap=1
Field X=22 Y=0 W=39 H=6 Text="dtsBaseData.StoreName" Frame=LTRB WordWrap=1
Field X=61 Y=0 W=39 H=6 Text="dtsBaseData.Place" Frame=LTRB WordWrap=1
Field X=100 Y=0 W=19 H=6 Text="dtsBaseData.LAndHeight" Frame=LTRB WordWrap=1
Field X=119 Y=0 W=22 H=6 Text="dtsBaseData.EmployeeName" Frame=LTRB WordWrap=1
Field X=141 Y=0 W=49 H=6 Text="dtsBaseData.Memo" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.StoreCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmRePayTypeInfo', '7', '结算账户', 'TessalyReport 1
Report Name="结算账户" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="结算账户" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=22 H=6 Text="账户编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=22 Y=18 W=35 H=6 Text="账户名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=57 Y=18 W=40 H=6 Text="银行账号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=97 Y=18 W=35 H=6 Text="会计科目" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=132 Y=18 W=30 H=6 Text="期初金额" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=162 Y=18 W=28 H=6 Text="余额" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=22 H=6 Text="dtsBaseData.AccSubjectCode" Frame=LTRB WordWrap=1
Field X=22 Y=0 W=35 H=6 Text="dtsBaseData.AccSubjectName" Frame=LTRB WordWrap=1
Field X=57 Y=0 W=40 H=6 Text="dtsBaseData.BankNo" Frame=LTRB WordWrap=1
Field X=97 Y=0 W=35 H=6 Text="dtsBaseData.TypeName" Frame=LTRB WordWrap=1
Field X=132 Y=0 W=30 H=6 Text="dtsBaseData.BeginAmount" Decimals=2 HAlign=Right Frame=LTRB WordWrap=1
Field X=162 Y=0 W=28 H=6 Text="dtsBaseData.Amount" Decimals=2 HAlign=Right Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.AccSubjectCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmExpenseInfo', '8', '费用/收入项目资料', 'TessalyReport 1
Report Name="费用/收入项目资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="费用/收入项目资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=29 H=6 Text="项目编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=29 Y=18 W=52 H=6 Text="项目名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=81 Y=18 W=39 H=6 Text="项目类别" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=120 Y=18 W=70 H=6 Text="备注" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=29 H=6 Text="dtsBaseData.ExpenseCode" Frame=LTRB WordWrap=1
Field X=29 Y=0 W=52 H=6 Text="dtsBaseData.ExpenseName" Frame=LTRB WordWrap=1
Field X=81 Y=0 W=39 H=6 Text="dtsBaseData.TypeName" Frame=LTRB WordWrap=1
Field X=120 Y=0 W=70 H=6 Text="dtsBaseData.Memo" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.ExpenseCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmBrandInfo', '9', '品牌资料', 'TessalyReport 1
Report Name="品牌资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="品牌资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=26 H=6 Text="品牌编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=26 Y=18 W=40 H=6 Text="品牌名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=66 Y=18 W=28 H=6 Text="产地" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=94 Y=18 W=40 H=6 Text="厂家" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=134 Y=18 W=28 H=6 Text="电话" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=162 Y=18 W=28 H=6 Text="传真" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=26 H=6 Text="dtsBaseData.BrandCode" Frame=LTRB WordWrap=1
Field X=26 Y=0 W=40 H=6 Text="dtsBaseData.BrandName" Frame=LTRB WordWrap=1
Field X=66 Y=0 W=28 H=6 Text="dtsBaseData.ProduceArea" Frame=LTRB WordWrap=1
Field X=94 Y=0 W=40 H=6 Text="dtsBaseData.ProducerName" Frame=LTRB WordWrap=1
Field X=134 Y=0 W=28 H=6 Text="dtsBaseData.Telephone" Frame=LTRB WordWrap=1
Field X=162 Y=0 W=28 H=6 Text="dtsBaseData.Fax" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.BrandCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmInOutTypeInFo', '10', '其他出入库业务类型', 'TessalyReport 1
Report Name="其他出入库业务类型" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="其他出入库业务类型" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=26 H=6 Text="编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=26 Y=18 W=78 H=6 Text="出入库业务类型名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=104 Y=18 W=43 H=6 Text="出入库类型" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=147 Y=18 W=43 H=6 Text="系统数据" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=26 H=6 Text="dtsBaseData.STInOutTypeNo" Frame=LTRB WordWrap=1
Field X=26 Y=0 W=78 H=6 Text="dtsBaseData.Name" Frame=LTRB WordWrap=1
Field X=104 Y=0 W=43 H=6 Text="dtsBaseData.InOutTypeName" Frame=LTRB WordWrap=1
Field X=147 Y=0 W=43 H=6 Text="dtsBaseData.YesNoName" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.STInOutTypeNo)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmEmployeeInfo', '11', '员工资料', 'TessalyReport 1
Report Name="员工资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="员工资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=36 H=6 Text="员工编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=36 Y=18 W=39 H=6 Text="员工名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=75 Y=18 W=36 H=6 Text="部门" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=111 Y=18 W=20 H=6 Text="性别" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=131 Y=18 W=29 H=6 Text="学历" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=160 Y=18 W=30 H=6 Text="职位" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=36 H=6 Text="dtsBaseData.EmployeeCode" Frame=LTRB WordWrap=1
Field X=36 Y=0 W=39 H=6 Text="dtsBaseData.EmployeeName" Frame=LTRB WordWrap=1
Field X=75 Y=0 W=36 H=6 Text="dtsBaseData.DepartmentName" Frame=LTRB WordWrap=1
Field X=111 Y=0 W=20 H=6 Text="dtsBaseData.Sex" Frame=LTRB WordWrap=1
Field X=131 Y=0 W=29 H=6 Text="dtsBaseData.Diploma" Frame=LTRB WordWrap=1
Field X=160 Y=0 W=30 H=6 Text="dtsBaseData.Duty" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.EmployeeCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmClientInfo', '12', '客户资料', 'TessalyReport 1
Report Name="客户资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="客户资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=29 H=6 Text="客户编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=29 Y=18 W=48 H=6 Text="客户名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=77 Y=18 W=34 H=6 Text="客户类别" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=111 Y=18 W=24 H=6 Text="业务员" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=135 Y=18 W=32 H=6 Text="客户级别" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=167 Y=18 W=23 H=6 Text="联系人" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=29 H=6 Text="dtsBaseData.ClientCode" Frame=LTRB WordWrap=1
Field X=29 Y=0 W=48 H=6 Text="dtsBaseData.ClientName" Frame=LTRB WordWrap=1
Field X=77 Y=0 W=34 H=6 Text="dtsBaseData.TypeName" Frame=LTRB WordWrap=1
Field X=111 Y=0 W=24 H=6 Text="dtsBaseData.EmployeeName" Frame=LTRB WordWrap=1
Field X=135 Y=0 W=32 H=6 Text="dtsBaseData.LevelName" Frame=LTRB WordWrap=1
Field X=167 Y=0 W=23 H=6 Text="dtsBaseData.LinkMan" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.ClientCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmClientLevelInfo', '13', '客户级别资料', 'TessalyReport 1
Report Name="客户级别资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="客户级别资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=36 H=6 Text="级别编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=36 Y=18 W=65 H=6 Text="级别名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=101 Y=18 W=89 H=6 Text="备注" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=36 H=6 Text="dtsBaseData.LevelCode" Frame=LTRB WordWrap=1
Field X=36 Y=0 W=65 H=6 Text="dtsBaseData.LevelName" Frame=LTRB WordWrap=1
Field X=101 Y=0 W=89 H=6 Text="dtsBaseData.Memo" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.LevelCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmSupplierInfo', '14', '供应商资料', 'TessalyReport 1
Report Name="供应商资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="供应商资料" Size=16 Bold=1 HAlign=Center WordWrap=1
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9 WordWrap=1
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right WordWrap=1
Text X=0 Y=18 W=29 H=6 Text="供应商编号" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=29 Y=18 W=48 H=6 Text="供应商名称" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=77 Y=18 W=35 H=6 Text="供应商类别" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=112 Y=18 W=24 H=6 Text="业务员" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=136 Y=18 W=24 H=6 Text="联系人" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Text X=160 Y=18 W=30 H=6 Text="联系电话" Bold=1 HAlign=Center Frame=LTRB WordWrap=1
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=29 H=6 Text="dtsBaseData.SupplierCode" Frame=LTRB WordWrap=1
Field X=29 Y=0 W=48 H=6 Text="dtsBaseData.SupplierName" Frame=LTRB WordWrap=1
Field X=77 Y=0 W=35 H=6 Text="dtsBaseData.SupplierTypeName" Frame=LTRB WordWrap=1
Field X=112 Y=0 W=24 H=6 Text="dtsBaseData.EmployeeName" Frame=LTRB WordWrap=1
Field X=136 Y=0 W=24 H=6 Text="dtsBaseData.LinkMan" Frame=LTRB WordWrap=1
Field X=160 Y=0 W=30 H=6 Text="dtsBaseData.TelePhone" Frame=LTRB WordWrap=1
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.SupplierCode)]" Size=9 WordWrap=1
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

-- The label template of the barcode-label dialog: one 60 x 40 mm label per
-- page from its print rows, with the colour-size barcode in Code 128.
INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmPrintBarcode', '30', '条码标签', 'TessalyReport 1
Report Name="条码标签" Width=60 Height=40 Left=2 Top=2 Right=2 Bottom=2
Band Kind=MasterData Height=18.8 Dataset=dtsPrint
Barcode X=1 Y=0 W=54 H=7 Text="[dtsPrint.BarCode]" Type=Code128
Field X=0 Y=7.3 W=56 H=2.9 Text="dtsPrint.GoodsName" Size=6 Bold=1 WordWrap=1
Text X=0 Y=10.2 W=56 H=2.7 Text="商品编号：[dtsPrint.GoodsCode]" Size=5.5 WordWrap=1
Text X=0 Y=12.9 W=56 H=2.7 Text="颜色：[dtsPrint.ColorName]  尺码：[dtsPrint.SizeName]" Size=5.5 WordWrap=1
Text X=0 Y=15.6 W=56 H=3.2 Text="售价：[dtsPrint.SRefPrice]" Decimals=2 Size=6.5 Bold=1 WordWrap=1
End
', 1);
