      * hello program
       IDENTIFICATION DIVISION.
       PROCEDURE DIVISION.
           DISPLAY "hi".
           MOVE 42 TO N.
