' greet
Dim n
n = 42
MsgBox "hi"
