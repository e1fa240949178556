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
Text X=0 Y=0 W=190 H=9 Text="颜色资料" Size=16 Bold=1 HAlign=Center
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right
Text X=0 Y=18 W=40 H=6 Text="颜色编号" Bold=1 HAlign=Center Frame=LTRB
Text X=40 Y=18 W=70 H=6 Text="颜色名称" Bold=1 HAlign=Center Frame=LTRB
Text X=110 Y=18 W=80 H=6 Text="备注" Bold=1 HAlign=Center Frame=LTRB
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=40 H=6 Text="dtsBaseData.ColorCode" Frame=LTRB
Field X=40 Y=0 W=70 H=6 Text="dtsBaseData.ColorName" Frame=LTRB
Field X=110 Y=0 W=80 H=6 Text="dtsBaseData.Memo" Frame=LTRB
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.ColorCode)]" Size=9
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmSizeInfo', '2', '尺码资料', 'TessalyReport 1
Report Name="尺码资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="尺码资料" Size=16 Bold=1 HAlign=Center
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right
Text X=0 Y=18 W=40 H=6 Text="尺码编号" Bold=1 HAlign=Center Frame=LTRB
Text X=40 Y=18 W=70 H=6 Text="尺码名称" Bold=1 HAlign=Center Frame=LTRB
Text X=110 Y=18 W=80 H=6 Text="备注" Bold=1 HAlign=Center Frame=LTRB
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=40 H=6 Text="dtsBaseData.SizeCode" Frame=LTRB
Field X=40 Y=0 W=70 H=6 Text="dtsBaseData.SizeName" Frame=LTRB
Field X=110 Y=0 W=80 H=6 Text="dtsBaseData.Memo" Frame=LTRB
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.SizeCode)]" Size=9
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmCGroupInfo', '3', '颜色组资料', 'TessalyReport 1
Report Name="颜色组资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="颜色组资料" Size=16 Bold=1 HAlign=Center
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right
Text X=0 Y=18 W=50 H=6 Text="颜色组编号" Bold=1 HAlign=Center Frame=LTRB
Text X=50 Y=18 W=110 H=6 Text="颜色组名称" Bold=1 HAlign=Center Frame=LTRB
Text X=160 Y=18 W=30 H=6 Text="颜色数" Bold=1 HAlign=Center Frame=LTRB
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=50 H=6 Text="dtsBaseData.CGroupNo" Frame=LTRB
Field X=50 Y=0 W=110 H=6 Text="dtsBaseData.CGroupName" Frame=LTRB
Field X=160 Y=0 W=30 H=6 Text="dtsBaseData.MemberCount" HAlign=Right Frame=LTRB
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.CGroupNo)]" Size=9
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmSGroup', '4', '尺码组资料', 'TessalyReport 1
Report Name="尺码组资料" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="尺码组资料" Size=16 Bold=1 HAlign=Center
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right
Text X=0 Y=18 W=50 H=6 Text="尺码组编号" Bold=1 HAlign=Center Frame=LTRB
Text X=50 Y=18 W=110 H=6 Text="尺码组名称" Bold=1 HAlign=Center Frame=LTRB
Text X=160 Y=18 W=30 H=6 Text="尺码数" Bold=1 HAlign=Center Frame=LTRB
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=50 H=6 Text="dtsBaseData.SGroupNo" Frame=LTRB
Field X=50 Y=0 W=110 H=6 Text="dtsBaseData.SGroupName" Frame=LTRB
Field X=160 Y=0 W=30 H=6 Text="dtsBaseData.MemberCount" HAlign=Right Frame=LTRB
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.SGroupNo)]" Size=9
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);

INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES ('frmUserInfo', '5', '操作员及权限', 'TessalyReport 1
Report Name="操作员及权限" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Band Kind=PageHeader Height=24
Text X=0 Y=0 W=190 H=9 Text="操作员及权限" Size=16 Bold=1 HAlign=Center
Text X=0 Y=11 W=95 H=5 Text="操作员：[操作员]" Size=9
Text X=95 Y=11 W=95 H=5 Text="打印日期：[DATE]" Size=9 HAlign=Right
Text X=0 Y=18 W=40 H=6 Text="操作员编号" Bold=1 HAlign=Center Frame=LTRB
Text X=40 Y=18 W=70 H=6 Text="操作员名称" Bold=1 HAlign=Center Frame=LTRB
Text X=110 Y=18 W=40 H=6 Text="是否系统管理员" Bold=1 HAlign=Center Frame=LTRB
Text X=150 Y=18 W=40 H=6 Text="是否已停止" Bold=1 HAlign=Center Frame=LTRB
Band Kind=MasterData Height=6 Dataset=dtsBaseData
Field X=0 Y=0 W=40 H=6 Text="dtsBaseData.UserCode" Frame=LTRB
Field X=40 Y=0 W=70 H=6 Text="dtsBaseData.UserName" Frame=LTRB
Field X=110 Y=0 W=40 H=6 Text="dtsBaseData.IsSystemDefault" HAlign=Center Frame=LTRB
Field X=150 Y=0 W=40 H=6 Text="dtsBaseData.IsStopped" HAlign=Center Frame=LTRB
Band Kind=ReportSummary Height=8
Text X=0 Y=1 W=190 H=6 Text="合计：[COUNT(dtsBaseData.UserCode)]" Size=9
Band Kind=PageFooter Height=8
Text X=0 Y=2 W=190 H=5 Text="第[PAGE#]页 共[TOTALPAGES]页" Size=9 HAlign=Center
End
', 1);
