// sum
n = 42;
if n > 1 then disp("hi"); end
