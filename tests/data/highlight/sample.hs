-- greet
module Main where
main = putStrLn "hi"
n = 42
