-- The company's contact data and memo beside the columns of JBOrgan that the
-- organisation settings read (JB.sql), and the test whether the organisation
-- flag is in use (the view V_CheckUsedFlag, in Stock.sql after the tables it reads).
ALTER TABLE JBOrgan ADD COLUMN Telephone VARCHAR(50);
ALTER TABLE JBOrgan ADD COLUMN LegMan VARCHAR(50);
ALTER TABLE JBOrgan ADD COLUMN Url VARCHAR(200);
ALTER TABLE JBOrgan ADD COLUMN Memo VARCHAR(400);
