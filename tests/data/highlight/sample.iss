; setup
[Setup]
AppName="hi"
