@echo off
rem copy the files
set COUNT=10
if exist "out dir" goto done
:done
