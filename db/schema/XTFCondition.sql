-- Advanced-filter fields: the columns (or expressions) a module offers in its
-- condition dialog, one row each, in SerialNo order.
--   DataType   1 text, 2 number, 3 date, 4 tree code (prefix match),
--              5 exact text value, 6 exact number value
--   TypeValue  how the value is entered: 1 typed, 2 date range, 10-26 picked
--              (records or category trees), 31-36 a fixed list
--   DemandFlag 1: the dialog refuses OK while this field has no condition row
-- FieldsName is written into the filter's SQL as it stands: it is dictionary
-- text shipped with the program, never what an operator typed.

CREATE TABLE XTFCondition (
    ModuleNo   VARCHAR(60) NOT NULL,
    SerialNo   INTEGER NOT NULL,
    FieldsName VARCHAR(200) NOT NULL,
    CFieldName VARCHAR(100),
    DataType   SMALLINT NOT NULL DEFAULT 1,
    TypeValue  SMALLINT NOT NULL DEFAULT 1,
    DemandFlag SMALLINT DEFAULT 0,
    PRIMARY KEY (ModuleNo, SerialNo)
);

-- The shape of a condition row; it never holds rows. Windows open it with
-- "WHERE 1=2" to give their kept condition rows their columns.
CREATE TABLE XTFilterTemp (
    FieldsName VARCHAR(200),
    CFieldName VARCHAR(100),
    DataType   SMALLINT,
    TypeValue  SMALLINT,
    Operator   VARCHAR(20),
    OperatorC  VARCHAR(40),
    AndOr      VARCHAR(20),
    CValue1    VARCHAR(400),
    CValue2    VARCHAR(400),
    CValue     VARCHAR(800),
    CValueName VARCHAR(800)
);
