<html>
<% ' greet the user
Dim n
n = 5
Response.Write "hello"
%>
</html>
