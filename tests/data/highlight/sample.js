// greet
function greet(name) {
  var n = 42;
  return "hi " + name;
}
