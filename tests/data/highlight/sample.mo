// model
model Ball
  Real h(start = 42);
  parameter String s = "hi";
equation
  der(h) = 1;
end Ball;
