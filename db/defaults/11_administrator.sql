-- The administrator every new account starts with, and that the system reset
-- writes again when it does not keep the operators. The initial password is
-- empty (stored as a salted hash of "").
INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag)
VALUES ('001', 'system', 'Administrator',
        'pbkdf2-sha256$20000$5465737361c3a179$9b6315e3f9786f790ca4905866a5c170daa63547f8de4c492b7cda6589c2151e', 1, 0);
