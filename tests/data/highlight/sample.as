// greet
function greet(name:String):void {
  var n:int = 42;
  trace("hi");
}
