-- Colours and sizes, and the colour and size groups a goods item chooses from.
-- Colour 001 and size 001 (with their groups) are the neutral defaults of a new account.

CREATE TABLE JBColor (
    ColorNo    VARCHAR(20) NOT NULL PRIMARY KEY,
    ColorCode  VARCHAR(20),
    ColorName  VARCHAR(50),
    Memo       VARCHAR(200),
    SystemFlag SMALLINT DEFAULT 0
);

-- Memo also orders the sizes in colour-size grids.
CREATE TABLE JBSize (
    SizeNo     VARCHAR(20) NOT NULL PRIMARY KEY,
    SizeCode   VARCHAR(20),
    SizeName   VARCHAR(50),
    Memo       VARCHAR(200),
    SystemFlag SMALLINT DEFAULT 0
);

CREATE TABLE JBCGroup (
    CGroupNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    CGroupName VARCHAR(100)
);

CREATE TABLE JBCGroupDetail (
    CGroupNo VARCHAR(20) NOT NULL REFERENCES JBCGroup(CGroupNo),
    ColorNo  VARCHAR(20) NOT NULL REFERENCES JBColor(ColorNo),
    PRIMARY KEY (CGroupNo, ColorNo)
);
CREATE INDEX IX_JBCGroupDetail_ColorNo ON JBCGroupDetail(ColorNo);

CREATE TABLE JBSGroup (
    SGroupNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    SGroupName VARCHAR(100)
);

CREATE TABLE JBSGroupDetail (
    SGroupNo VARCHAR(20) NOT NULL REFERENCES JBSGroup(SGroupNo),
    SizeNo   VARCHAR(20) NOT NULL REFERENCES JBSize(SizeNo),
    PRIMARY KEY (SGroupNo, SizeNo)
);
CREATE INDEX IX_JBSGroupDetail_SizeNo ON JBSGroupDetail(SizeNo);
