@ double it @
<< DUP + 42 "hi" >>
IF 1 THEN 2 END
