-- Version: 1.96
-- Date: 2026-12-14
-- Description: the expense and income analyses, the production and material reports and the client-relations reports get their statements, grid columns, advanced-query fields and print templates (rows of the upgrade package), no table changes; the purchase and sales analyses, the sales margins, the completion of orders, the monthly, new-goods, slow-moving and price reports read their statements from the dictionary; the payables, receivables and cash and bank reports and the two dunning lists read what each approved document does to a partner's or an account's balance, and the documents still owing, through views of their own; their statements, grid columns and advanced-query fields come with the upgrade package; the warehouse in/out summary by colour and size gets its statement over the colour-size movements and its print template (rows of the upgrade package), no table changes; the till sales reports by goods, cashier, shop assistant, counter and card, the card points, the cashiers' withdrawals and the shop takings get their statements, grid columns, advanced-query fields and print templates (rows of the upgrade package)
-- ProceViewSQL
-- What each approved document does to a supplier's payable, a client's
-- receivable and a settlement account, one row per document (a transfer one
-- row per line and side), for the payables, receivables and account reports.
-- The amounts follow the postings: a supplier's balance (NeedPay less
-- AdvanceAmount) moves by HKAmount + FYAmount - YFAmount - FKAmount -
-- AdjustAmount, a client's (NeedRecive less AdvanceAmount) alike with
-- YSAmount and SKAmount, an account's Amount by NowInAmount - NowOutAmount.
-- A payment's pay type says where its amount A (and adjustment T) goes:
-- 1 settles documents (A - T paid, T adjusted), 2 is an advance, 3 settles
-- out of the advance, 4 raises payable and advance together, 5 pays the
-- balance without naming documents. An expense advanced by the partner
-- (对方垫付) raises what we owe the supplier and lowers what the client owes;
-- one we advanced (我方垫付) the other way round. Red copies carry negated
-- amounts, so a reversal cancels its original.
CREATE VIEW v_SupplierLedger AS
SELECT a.SupplierNo, a.OrderNo, a.OrderDate,
       CASE WHEN a.InOutTypeNo = 2 THEN '采购退回' ELSE '采购入库' END AS Type,
       CASE WHEN a.InOutTypeNo = 2 THEN -COALESCE(a.Amount,0) ELSE COALESCE(a.Amount,0) END AS HKAmount,
       0 AS FYAmount, 0 AS YFAmount, 0 AS FKAmount, 0 AS AdjustAmount
FROM CKJHCheck a WHERE a.CheckFlag = 1
UNION ALL
SELECT e.SupplierNo, e.OrderNo, e.OrderDate, '采购费用单' AS Type, 0 AS HKAmount,
       CASE WHEN e.ExpenseType = '对方垫付' THEN COALESCE(e.Amount,0) ELSE -COALESCE(e.Amount,0) END AS FYAmount,
       0 AS YFAmount, 0 AS FKAmount, 0 AS AdjustAmount
FROM JHExpense e WHERE e.CheckFlag = 1 AND e.ExpenseType IN ('对方垫付', '我方垫付')
UNION ALL
SELECT p.SupplierNo, p.OrderNo, p.OrderDate,
       CASE WHEN p.PayType = 2 THEN '预付款' ELSE '采购付款' END AS Type, 0 AS HKAmount, 0 AS FYAmount,
       CASE WHEN p.PayType IN (2, 4) THEN COALESCE(p.Amount,0) WHEN p.PayType = 3 THEN -COALESCE(p.Amount,0) ELSE 0 END AS YFAmount,
       CASE WHEN p.PayType = 1 THEN COALESCE(p.Amount,0) - COALESCE(p.TAdjustAmount,0)
            WHEN p.PayType IN (3, 5) THEN COALESCE(p.Amount,0) WHEN p.PayType = 4 THEN -COALESCE(p.Amount,0) ELSE 0 END AS FKAmount,
       CASE WHEN p.PayType = 1 THEN COALESCE(p.TAdjustAmount,0) ELSE 0 END AS AdjustAmount
FROM JHPay p WHERE p.CheckFlag = 1;

CREATE VIEW v_ClientLedger AS
SELECT a.ClientNo, a.OrderNo, a.OrderDate,
       CASE WHEN a.InOutTypeNo = 2 THEN '销售退回' ELSE '销售出库' END AS Type,
       CASE WHEN a.InOutTypeNo = 2 THEN -COALESCE(a.Amount,0) ELSE COALESCE(a.Amount,0) END AS HKAmount,
       0 AS FYAmount, 0 AS YSAmount, 0 AS SKAmount, 0 AS AdjustAmount
FROM CKXSCheck a WHERE a.CheckFlag = 1
UNION ALL
SELECT e.ClientNo, e.OrderNo, e.OrderDate, '销售费用单' AS Type, 0 AS HKAmount,
       CASE WHEN e.ExpenseType = '我方垫付' THEN COALESCE(e.Amount,0) ELSE -COALESCE(e.Amount,0) END AS FYAmount,
       0 AS YSAmount, 0 AS SKAmount, 0 AS AdjustAmount
FROM XSExpense e WHERE e.CheckFlag = 1 AND e.ExpenseType IN ('对方垫付', '我方垫付')
UNION ALL
SELECT p.ClientNo, p.OrderNo, p.OrderDate,
       CASE WHEN p.PayType = 2 THEN '预收款' ELSE '销售收款' END AS Type, 0 AS HKAmount, 0 AS FYAmount,
       CASE WHEN p.PayType IN (2, 4) THEN COALESCE(p.Amount,0) WHEN p.PayType = 3 THEN -COALESCE(p.Amount,0) ELSE 0 END AS YSAmount,
       CASE WHEN p.PayType = 1 THEN COALESCE(p.Amount,0) - COALESCE(p.TAdjustAmount,0)
            WHEN p.PayType IN (3, 5) THEN COALESCE(p.Amount,0) WHEN p.PayType = 4 THEN -COALESCE(p.Amount,0) ELSE 0 END AS SKAmount,
       CASE WHEN p.PayType = 1 THEN COALESCE(p.TAdjustAmount,0) ELSE 0 END AS AdjustAmount
FROM XSReceive p WHERE p.CheckFlag = 1;

CREATE VIEW v_AccountLedger AS
SELECT p.RePayType AS AccSubjectNo, p.OrderNo, p.OrderDate, '采购付款' AS Type, 0 AS NowInAmount,
       CASE WHEN p.PayType = 1 THEN COALESCE(p.Amount,0) - COALESCE(p.TAdjustAmount,0)
            WHEN p.PayType IN (2, 5) THEN COALESCE(p.Amount,0) ELSE 0 END AS NowOutAmount
FROM JHPay p WHERE p.CheckFlag = 1 AND p.PayType IN (1, 2, 5)
UNION ALL
SELECT r.RePayType AS AccSubjectNo, r.OrderNo, r.OrderDate, '销售收款' AS Type,
       CASE WHEN r.PayType = 1 THEN COALESCE(r.Amount,0) - COALESCE(r.TAdjustAmount,0)
            WHEN r.PayType IN (2, 5) THEN COALESCE(r.Amount,0) ELSE 0 END AS NowInAmount, 0 AS NowOutAmount
FROM XSReceive r WHERE r.CheckFlag = 1 AND r.PayType IN (1, 2, 5)
UNION ALL
SELECT x.RePayType AS AccSubjectNo, x.OrderNo, x.OrderDate, '其他费用' AS Type, 0 AS NowInAmount,
       COALESCE(x.Amount,0) AS NowOutAmount
FROM CWExpense x WHERE x.CheckFlag = 1
UNION ALL
SELECT i.RePayType AS AccSubjectNo, i.OrderNo, i.OrderDate, '其他收入' AS Type, COALESCE(i.Amount,0) AS NowInAmount,
       0 AS NowOutAmount
FROM CWInCome i WHERE i.CheckFlag = 1
UNION ALL
SELECT d.OutRePayType AS AccSubjectNo, b.OrderNo, b.OrderDate, '转账支出' AS Type, 0 AS NowInAmount,
       COALESCE(d.Amount,0) AS NowOutAmount
FROM CWBank b JOIN CWBankDetail d ON d.OrderNo = b.OrderNo WHERE b.CheckFlag = 1
UNION ALL
SELECT d.InRePayType AS AccSubjectNo, b.OrderNo, b.OrderDate, '转账收入' AS Type, COALESCE(d.Amount,0) AS NowInAmount,
       0 AS NowOutAmount
FROM CWBank b JOIN CWBankDetail d ON d.OrderNo = b.OrderNo WHERE b.CheckFlag = 1;

-- The documents a client or a supplier still owes on: approved deliveries
-- (receipts) and expenses we (they) advanced, neither reversed, with what
-- stands open and the whole days since their date.
CREATE VIEW v_ClientOwing AS
SELECT q.*, {{DAYS_SINCE(q.OrderDate)}} AS QKDays FROM (
SELECT a.OrderNo, a.OrderDate, '销售出库' AS Type, a.ClientNo, c.ClientCode, c.ClientName, e.EmployeeName,
       COALESCE(a.Amount,0) AS Amount, COALESCE(a.PayAmount,0) AS PayAmount, COALESCE(a.AdjustAmount,0) AS AdjustAmount,
       COALESCE(a.Amount,0) - COALESCE(a.PayAmount,0) - COALESCE(a.AdjustAmount,0) AS QKAmount
FROM CKXSCheck a LEFT JOIN JBClient c ON c.ClientNo = a.ClientNo LEFT JOIN JBEmployee e ON e.EmployeeNo = a.EmployeeNo
WHERE a.CheckFlag = 1 AND a.InOutTypeNo = 1 AND COALESCE(a.RedFlag,0) = 0 AND COALESCE(a.HasRed,0) = 0
  AND COALESCE(a.Amount,0) - COALESCE(a.PayAmount,0) - COALESCE(a.AdjustAmount,0) <> 0
UNION ALL
SELECT x.OrderNo, x.OrderDate, '销售费用单' AS Type, x.ClientNo, c.ClientCode, c.ClientName, e.EmployeeName,
       COALESCE(x.Amount,0) AS Amount, COALESCE(x.PayAmount,0) AS PayAmount, COALESCE(x.AdjustAmount,0) AS AdjustAmount,
       COALESCE(x.Amount,0) - COALESCE(x.PayAmount,0) - COALESCE(x.AdjustAmount,0) AS QKAmount
FROM XSExpense x LEFT JOIN JBClient c ON c.ClientNo = x.ClientNo LEFT JOIN JBEmployee e ON e.EmployeeNo = x.EmployeeNo
WHERE x.CheckFlag = 1 AND x.ExpenseType = '我方垫付' AND COALESCE(x.RedFlag,0) = 0 AND COALESCE(x.HasRed,0) = 0
  AND COALESCE(x.Amount,0) - COALESCE(x.PayAmount,0) - COALESCE(x.AdjustAmount,0) <> 0
) q;

CREATE VIEW v_SupplierOwing AS
SELECT q.*, {{DAYS_SINCE(q.OrderDate)}} AS QKDays FROM (
SELECT a.OrderNo, a.OrderDate, '采购入库' AS Type, a.SupplierNo, s.SupplierCode, s.SupplierName, e.EmployeeName,
       COALESCE(a.Amount,0) AS Amount, COALESCE(a.PayAmount,0) AS PayAmount, COALESCE(a.AdjustAmount,0) AS AdjustAmount,
       COALESCE(a.Amount,0) - COALESCE(a.PayAmount,0) - COALESCE(a.AdjustAmount,0) AS FKAmount
FROM CKJHCheck a LEFT JOIN JBSupplier s ON s.SupplierNo = a.SupplierNo LEFT JOIN JBEmployee e ON e.EmployeeNo = a.EmployeeNo
WHERE a.CheckFlag = 1 AND a.InOutTypeNo = 1 AND COALESCE(a.RedFlag,0) = 0 AND COALESCE(a.HasRed,0) = 0
  AND COALESCE(a.Amount,0) - COALESCE(a.PayAmount,0) - COALESCE(a.AdjustAmount,0) <> 0
UNION ALL
SELECT x.OrderNo, x.OrderDate, '采购费用单' AS Type, x.SupplierNo, s.SupplierCode, s.SupplierName, e.EmployeeName,
       COALESCE(x.Amount,0) AS Amount, COALESCE(x.PayAmount,0) AS PayAmount, COALESCE(x.AdjustAmount,0) AS AdjustAmount,
       COALESCE(x.Amount,0) - COALESCE(x.PayAmount,0) - COALESCE(x.AdjustAmount,0) AS FKAmount
FROM JHExpense x LEFT JOIN JBSupplier s ON s.SupplierNo = x.SupplierNo LEFT JOIN JBEmployee e ON e.EmployeeNo = x.EmployeeNo
WHERE x.CheckFlag = 1 AND x.ExpenseType = '对方垫付' AND COALESCE(x.RedFlag,0) = 0 AND COALESCE(x.HasRed,0) = 0
  AND COALESCE(x.Amount,0) - COALESCE(x.PayAmount,0) - COALESCE(x.AdjustAmount,0) <> 0
) q;
