<html>
<?php
// greet
$n = 42;
echo "hi";
?>
</html>
