# greet
if [ -f out ]; then
  echo "hi" 42
fi
