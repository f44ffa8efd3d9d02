; installer
Name "hi"
Section "Main"
  StrCpy $0 42
SectionEnd
