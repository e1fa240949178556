-- Per-form component texts: one row per text of a window's component (a combo
-- box may hold one row per item, told apart by SerialNo). Collected by the
-- "查漏自动增加" tool and edited by the module language editors.

CREATE TABLE JBCompent (
    CompentId  {{IDENTITY}},
    ModuleNo   VARCHAR(60) NOT NULL,
    OtherOBJ   VARCHAR(100) NOT NULL,
    strChina   VARCHAR(400),
    strEnglish VARCHAR(400),
    intTop     INTEGER DEFAULT 0,
    intWidth   INTEGER DEFAULT 0,
    intHeight  INTEGER DEFAULT 0,
    intLeft    INTEGER DEFAULT 0,
    SerialNo   INTEGER
);
CREATE INDEX IX_JBCompent_Module ON JBCompent(ModuleNo, OtherOBJ);
